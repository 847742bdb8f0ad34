// Rounding screen scales to whole numbers, and the environment Qt reads them from.
#include "WholeScale.h"

#include <QGuiApplication>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ui {
namespace {

constexpr const char* kGlobalFactorVariable = "QT_SCALE_FACTOR";
constexpr const char* kScreenFactorsVariable = "QT_SCREEN_SCALE_FACTORS";
constexpr const char* kRoundingPolicyVariable = "QT_SCALE_FACTOR_ROUNDING_POLICY";
constexpr const char* kRoundToNearest = "Round";
constexpr char kEntrySeparator = ';';
constexpr char kNameSeparator = '=';

// Accepts only text that is wholly a finite number above zero: "1.5x", "0", "-2", "inf" and "" all
// give nullopt, and a NaN fails value > 0.
std::optional<double> PositiveNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !(value > 0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string WholeEntry(const std::string& entry) {
    const auto equals = entry.rfind(kNameSeparator);
    const size_t valueAt = equals == std::string::npos ? 0 : equals + 1;
    const auto rounded = WholeFactorText(entry.substr(valueAt));
    return rounded ? entry.substr(0, valueAt) + *rounded : entry;
}

// A variable that is unset stays unset, and one that is already whole is not written again.
void RoundVariable(const char* name, std::string (*round)(const std::string&)) {
    const char* value = std::getenv(name);
    if (!value) return;
    const std::string rounded = round(value);
    if (rounded != value) setenv(name, rounded.c_str(), 1);
}

// A QT_SCALE_FACTOR that is not a positive number is left as it is, for Qt to judge.
std::string WholeGlobalFactor(const std::string& factor) {
    return WholeFactorText(factor).value_or(factor);
}

}  // namespace

int WholeScale(double factor) {
    // Values below 1, NaN and infinities give 1. Otherwise halves round up: 1.5 + 0.5 floors to 2,
    // and 2.49 + 0.5 floors to 2.
    if (!std::isfinite(factor) || factor < 1) return 1;
    return static_cast<int>(std::floor(factor + 0.5));
}

std::optional<std::string> WholeFactorText(const std::string& factor) {
    const auto value = PositiveNumber(factor);
    if (!value) return std::nullopt;
    return std::to_string(WholeScale(*value));
}

// Splits on ';' and rejoins with the same separators, so "1.5;2" gives "2;2". Empty entries, such
// as the one after a trailing ';', are kept.
std::string WholeScreenFactors(const std::string& factors) {
    std::string result;
    size_t start = 0;
    while (true) {
        const size_t end = factors.find(kEntrySeparator, start);
        result += WholeEntry(factors.substr(start, end - start));
        if (end == std::string::npos) break;
        result += kEntrySeparator;
        start = end + 1;
    }
    return result;
}

void UseWholeScreenScales() {
    // The environment's policy outranks the application's, so both are set.
    setenv(kRoundingPolicyVariable, kRoundToNearest, 1);
    // Qt takes this policy only before the application object is created.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // Qt multiplies these in as they are, unrounded.
    RoundVariable(kGlobalFactorVariable, WholeGlobalFactor);
    RoundVariable(kScreenFactorsVariable, WholeScreenFactors);
}

}  // namespace ui
