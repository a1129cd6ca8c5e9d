/*
 * Turns a benchmark figure or an exact count into one bar-separated line with its verdict and
 * prints it at once. Each printed line also folds into a file-wide flag, and ExitStatus reports
 * that flag. Median and Min summarise a series of runs, and both give 0 for an empty series.
 */
#include "qelbench/figures.h"

#include <algorithm>
#include <cstdio>

namespace qelbench {
namespace {

// Formats with the figure's own decimals, so 32.04 at one decimal gives "32.0".
std::string Format(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

std::string WithUnit(std::string number, const std::string& unit) {
    return unit.empty() ? number : number + " " + unit;
}

// Set by the first line that misses and never cleared, so ExitStatus covers every PrintFigure
// before it.
bool anyMissed = false;

void PrintLine(const std::string& line, bool met) {
    anyMissed = anyMissed || !met;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

bool Met(const Figure& figure) {
    switch (figure.goal) {
    case Goal::Below:
        return figure.value < figure.target;
    case Goal::AtMost:
        return figure.value <= figure.target;
    // A figure without a target falls through to true and so never sets anyMissed.
    case Goal::None:
        break;
    }
    return true;
}

std::string FigureLine(const Figure& figure) {
    const std::string line = "figure: " + figure.what + " | " +
                             WithUnit(Format(figure.value, figure.decimals), figure.unit);
    if (figure.goal == Goal::None) {
        return line + " | (none) | -";
    }
    char target[64];
    // %g drops trailing zeros, so a target of 50 prints "50" and 1.1 prints "1.1", whatever the
    // value's decimals are.
    std::snprintf(target, sizeof(target), "%g", figure.target);
    return line + " | " + (figure.goal == Goal::Below ? "< " : "<= ") +
           WithUnit(target, figure.unit) + " | " + (Met(figure) ? "met" : "MISSED");
}

void PrintFigure(const Figure& figure) {
    PrintLine(FigureLine(figure), Met(figure));
}

bool Met(const Count& count) {
    return count.seen == count.expected;
}

std::string FigureLine(const Count& count) {
    return "figure: " + count.what + " | " + count.seen + " | = " + count.expected + " | " +
           (Met(count) ? "met" : "MISSED");
}

void PrintFigure(const Count& count) {
    PrintLine(FigureLine(count), Met(count));
}

int ExitStatus() {
    return anyMissed ? 1 : 0;
}

// Takes the values by copy because nth_element reorders them.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    // Index size/2 is the upper middle for an even count: for {4,1,3,2} it is index 2, which holds
    // 3.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double Min(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

} // namespace qelbench
