#pragma once
// How a grid draws one cell of a result row, as the rules decide from the row's own data (its row
// kind): bold, text and background colours, and a text of its own (an internal value left blank).
// The rules give it; the desktop's grids draw it. No widgets here.
#include <QString>
#include <functional>
#include <optional>

class TnClientDataSet;

struct TnEstiloCelula {
    bool negrito = false;
    int corFonte = -1;  // 0xRRGGBB; -1 the grid's own
    int corFundo = -1;
    std::optional<QString> texto;  // replaces the cell's text
};

// The style of the cell of field `campo` in the row where `linha` stands.
using TnEstiloGrade = std::function<TnEstiloCelula(const TnClientDataSet& linha, const QString& campo)>;
