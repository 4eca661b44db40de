#pragma once

#include <QString>

// part of total as a percentage with two decimals: 1 of 8 gives 12.50%;
// a total of 0 gives 00.00%.
QString formatPercent(double part, double total);
