#pragma once
// A list model whose texts another thread may read: a long list is copied
// (its text built) off the GUI thread from what the model gives here.
#include <QString>

#include <functional>

namespace qb {

// The display text of a cell by the model's own row and column; callable on
// any thread, and unchanged by what the model does afterwards.
using CellTextReader = std::function<QString(int row, int column)>;

class CellTextSource {
public:
    // Taken on the model's thread; empty when the model cannot give one.
    virtual CellTextReader cellTexts() const = 0;

protected:
    ~CellTextSource() = default;
};

} // namespace qb
