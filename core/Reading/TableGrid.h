#pragma once

#include <QString>
#include <vector>

namespace lumera {

// Tests over a table given as rows of cell texts, the first row being the header row.
namespace TableGrid {

// One flag per header cell: true when the column's body cells read as numbers (amounts,
// percentages, sizes, durations). Empty cells count neither way; a column of empty cells,
// or a table without body rows, is not numeric. Empty for no rows or an empty header.
std::vector<bool> numericColumns(const std::vector<std::vector<QString>>& rows);

// A row whose first cell, trimmed of spaces and tabs, is "Total" in any case.
bool isTotal(const std::vector<QString>& row);

} // namespace TableGrid

} // namespace lumera
