// Columns sized to their cells, long cells wrapped within their column.
#include "lcg_period/report/lattice_table.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "lcg_period/io/messages.h"

namespace lcgperiod {
namespace {

constexpr std::size_t kNumberLimit = 20;  // nu_t^2 wraps beyond this
constexpr std::size_t kPlanesLimit = 12;
constexpr std::size_t kVectorMinimum = 12;

std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A number in pieces of `width` digits.
std::vector<std::string> Chunks(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size(); at += width) lines.push_back(text.substr(at, width));
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// "(a, b, c)" broken after commas so that no line passes `width`; a single
// entry longer than a line is cut in pieces.
std::vector<std::string> VectorLines(const lcg::LatticeVector& vector, std::size_t width) {
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < vector.size(); ++i) {
        std::string piece(i == 0 ? "(" : "");
        piece += vector[i].ToDecimal();
        piece += i + 1 == vector.size() ? ")" : ",";
        pieces.push_back(std::move(piece));
    }
    std::vector<std::string> lines(1);
    for (const std::string& piece : pieces) {
        std::string& line = lines.back();
        const std::size_t needed = line.empty() ? piece.size() : line.size() + 1 + piece.size();
        if (needed <= width) {
            if (!line.empty()) line += ' ';
            line += piece;
            continue;
        }
        if (!line.empty()) lines.emplace_back();
        for (const std::string& chunk : Chunks(piece, width)) {
            if (!lines.back().empty()) lines.emplace_back();
            lines.back() = chunk;
        }
    }
    return lines;
}

struct Column {
    std::string title;
    std::size_t width;
};

}  // namespace

std::string VectorText(const lcg::LatticeVector& vector) {
    std::string text = "(";
    for (std::size_t i = 0; i < vector.size(); ++i) {
        if (i != 0) text += ", ";
        text += vector[i].ToDecimal();
    }
    return text + ")";
}

std::string RealText(double value) { return Printf("%.6g", value); }

std::string LatticeTable(const lcg::LatticeSection& section, std::size_t width) {
    // The cells as text, before any wrapping.
    struct Cells {
        std::string t, nu2, distance, figure, mu, planes;
    };
    std::vector<Cells> rows;
    std::size_t nu2Width = 0, planesWidth = 0;
    for (const lcg::DimensionResult& d : section.dimensions) {
        // Five decimals, as L'Ecuyer's tables print f_t; a figure too small
        // for them in exponent form, in the same seven columns.
        Cells cells{std::to_string(d.t), d.nu2.ToDecimal(), Printf("%.4g", d.distance),
                    Printf(d.figure >= 0.00001 ? "%.5f" : "%.1e", d.figure),
                    Printf("%.4g", d.mu), d.planes ? d.planes->count.ToDecimal() : std::string("-")};
        nu2Width = std::max(nu2Width, cells.nu2.size());
        planesWidth = std::max(planesWidth, cells.planes.size());
        rows.push_back(std::move(cells));
    }
    // TRANSLATORS: the columns of the lattice table: the dimension, the
    // squared length of the shortest dual vector, the distance between
    // hyperplanes, the normalised figure, Knuth's figure, the fewest
    // hyperplanes and the shortest dual vector. Keep them short.
    std::vector<Column> columns = {{_("t"), 2},          {_("nu_t^2"), 0}, {_("1/nu_t"), 9},  {_("f_t"), 7},
                                   {_("mu_t"), 9},       {_("planes"), 0}, {_("vector"), 0}};
    columns[1].width = std::max(DisplayWidth(columns[1].title), std::min(nu2Width, kNumberLimit));
    columns[5].width = std::max(DisplayWidth(columns[5].title), std::min(planesWidth, kPlanesLimit));
    for (Column& column : columns) column.width = std::max(column.width, DisplayWidth(column.title));
    std::size_t used = 0;
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) used += columns[i].width + 1;
    columns.back().width = std::max(kVectorMinimum, width > used ? width - used : 0);

    const auto renderLine = [&](const std::vector<std::string>& cells, std::string& text) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            line += cells[i];
            if (i + 1 < cells.size()) line.append(columns[i].width + 1 - std::min(columns[i].width, DisplayWidth(cells[i])), ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    };
    std::string text;
    std::vector<std::string> titles;
    for (const Column& column : columns) titles.push_back(column.title);
    renderLine(titles, text);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Cells& cells = rows[r];
        const std::vector<std::vector<std::string>> wrapped = {
            {cells.t},
            Chunks(cells.nu2, columns[1].width),
            {cells.distance},
            {cells.figure},
            {cells.mu},
            Chunks(cells.planes, columns[5].width),
            VectorLines(section.dimensions[r].vector, columns[6].width)};
        std::size_t height = 0;
        for (const auto& cell : wrapped) height = std::max(height, cell.size());
        for (std::size_t line = 0; line < height; ++line) {
            std::vector<std::string> lineCells;
            for (const auto& cell : wrapped) lineCells.push_back(line < cell.size() ? cell[line] : std::string());
            renderLine(lineCells, text);
        }
    }
    return text;
}

}  // namespace lcgperiod
