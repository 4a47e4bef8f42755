// A module for the tests of the optional module loader: one exported
// function, and one that the module's default visibility keeps inside.
extern "C" {

__attribute__((visibility("default"))) int optional_module_sample_answer() { return 42; }

int optional_module_sample_hidden() { return 7; }

}
