// Whole screen scales: the rounding rule, the user's factors rounded in the environment, and
// Qt drawing a fractional request at the whole scale.
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/WholeScale.h"

namespace {

constexpr const char* kRoundingPolicy = "QT_SCALE_FACTOR_ROUNDING_POLICY";
constexpr const char* kGlobalFactor = "QT_SCALE_FACTOR";
constexpr const char* kScreenFactors = "QT_SCREEN_SCALE_FACTORS";

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Puts the named variables back as they were when the test began.
class SavedEnvironment {
public:
    SavedEnvironment() {
        for (const char* name : kNames) saved_.push_back(Variable(name));
    }
    ~SavedEnvironment() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }

private:
    static constexpr const char* kNames[] = {kRoundingPolicy, kGlobalFactor, kScreenFactors};
    std::vector<std::optional<std::string>> saved_;
};

TEST(WholeScale, RoundsToTheNearestWholeNumberHalvesUpAtLeastOne) {
    const struct {
        double factor;
        int scale;
    } cases[] = {{1.0, 1},  {1.25, 1}, {1.49, 1}, {1.5, 2},  {1.75, 2}, {2.0, 2},
                 {2.25, 2}, {2.5, 3},  {3.0, 3},  {0.5, 1},  {0.0, 1},  {-2.0, 1},
                 {1.9999999, 2}};
    for (const auto& c : cases) EXPECT_EQ(ui::WholeScale(c.factor), c.scale) << c.factor;
    EXPECT_EQ(ui::WholeScale(std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(ui::WholeScale(std::numeric_limits<double>::infinity()), 1);
}

TEST(WholeScale, RoundsAFactorsTextAndRefusesWhatIsNoFactor) {
    const struct {
        const char* text;
        std::optional<std::string> rounded;
    } cases[] = {{"1.5", "2"},       {"2", "2"},         {"1.25", "1"},       {"3.5", "4"},
                 {"0.5", "1"},       {"0", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt},
                 {"1.5x", std::nullopt}, {"auto", std::nullopt}, {" 2", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ui::WholeFactorText(c.text), c.rounded) << c.text;
}

TEST(WholeScale, RoundsEveryScreensFactorAndKeepsTheNamesAndTheRest) {
    const struct {
        const char* factors;
        const char* rounded;
    } cases[] = {
        {"1.5", "2"},
        {"1.25;1.5", "1;2"},
        {"DP-1=1.25;HDMI-1=1.5", "DP-1=1;HDMI-1=2"},
        {"odd=name=2.5", "odd=name=3"},
        {"bad;1.5;HDMI-1=x", "bad;2;HDMI-1=x"},
        {"2;", "2;"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::WholeScreenFactors(c.factors), c.rounded) << c.factors;
}

TEST(WholeScale, TheEnvironmentAsksQtForWholeScalesWhateverTheUserSet) {
    SavedEnvironment saved;
    setenv(kRoundingPolicy, "PassThrough", 1);
    setenv(kGlobalFactor, "1.5", 1);
    setenv(kScreenFactors, "DP-1=1.25;2.5", 1);
    ui::UseWholeScreenScales();
    EXPECT_EQ(Variable(kRoundingPolicy), "Round");
    EXPECT_EQ(Variable(kGlobalFactor), "2");
    EXPECT_EQ(Variable(kScreenFactors), "DP-1=1;3");

    unsetenv(kGlobalFactor);
    unsetenv(kScreenFactors);
    ui::UseWholeScreenScales();
    EXPECT_EQ(Variable(kGlobalFactor), std::nullopt) << "a factor nobody asked for";
    EXPECT_EQ(Variable(kScreenFactors), std::nullopt);
}

// The platform layer's application draws a fractional request at the whole scale, even when
// the environment asks Qt to pass fractions through.
TEST(WholeScale, TheApplicationDrawsAFractionalRequestAtTheWholeScale) {
    if (ui::PlatformReady()) GTEST_SKIP() << "needs a process of its own (ctest runs it so)";
    SavedEnvironment saved;
    setenv(kRoundingPolicy, "PassThrough", 1);
    setenv(kGlobalFactor, "1.5", 1);
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(ui::InitPlatform(argc, argv));
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    {
        QWidget window;
        window.resize(40, 30);
        window.show();
        EXPECT_EQ(window.devicePixelRatioF(), 2.0);
        EXPECT_EQ(window.grab().size(), QSize(80, 60));
    }
    ui::ReleasePlatform();
}

}  // namespace
