// Whole screen scales and the rounding of the user's factors.
// The rounding rule, the user's factors rounded in the environment, and Qt drawing a
// fractional request at the whole scale.
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/ui/Application.h"
#include "platform/ui/WholeScale.h"

namespace {

// The three variables Qt reads for the rounding policy, one global factor and factors per screen.
constexpr const char* kRoundingPolicy = "QT_SCALE_FACTOR_ROUNDING_POLICY";
constexpr const char* kGlobalFactor = "QT_SCALE_FACTOR";
constexpr const char* kScreenFactors = "QT_SCREEN_SCALE_FACTORS";

// Tells an unset variable (nullopt) apart from one set to any text.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Puts the named variables back as they were when the test began.
class SavedEnvironment {
public:
    // Saved in kNames order; the destructor puts them back by the same index.
    SavedEnvironment() {
        for (const char* name : kNames) saved_.push_back(Variable(name));
    }
    // A variable that was unset at the start is unset again, so one a test added does not outlive
    // it.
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

// Halves round up (1.5 to 2, 2.5 to 3), and anything below one, including zero, negatives, NaN and
// infinity, gives 1. 1.9999999 giving 2 shows the value is rounded, not truncated.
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

// Only a plain positive number is rounded. Zero, negatives, empty text, a trailing suffix, a word
// or a leading space all give nullopt. "0.5" still gives "1" because no scale goes below one.
TEST(WholeScale, RoundsAFactorsTextAndRefusesWhatIsNoFactor) {
    const struct {
        const char* text;
        std::optional<std::string> rounded;
    } cases[] = {{"1.5", "2"},       {"2", "2"},         {"1.25", "1"},       {"3.5", "4"},
                 {"0.5", "1"},       {"0", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt},
                 {"1.5x", std::nullopt}, {"auto", std::nullopt}, {" 2", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ui::WholeFactorText(c.text), c.rounded) << c.text;
}

// Entries split at semicolons keep their names, and only the text after the last '=' is rounded:
// "odd=name=2.5" becomes "odd=name=3". Entries that are no factor ("bad", "HDMI-1=x") stay as
// written, and so does an empty entry after a trailing ';'.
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
    for (const auto& c : cases) {
        EXPECT_EQ(ui::WholeScreenFactors(c.factors), c.rounded) << c.factors;
    }
}

// SavedEnvironment puts back whatever the process had before, since this test overwrites all three
// variables.
TEST(WholeScale, TheEnvironmentAsksQtForWholeScalesWhateverTheUserSet) {
    SavedEnvironment saved;
    setenv(kRoundingPolicy, "PassThrough", 1);
    setenv(kGlobalFactor, "1.5", 1);
    setenv(kScreenFactors, "DP-1=1.25;2.5", 1);
    // PassThrough is replaced by Round, and every factor the user gave is rounded in place: 1.5 to
    // 2, 1.25 to 1, 2.5 to 3.
    ui::UseWholeScreenScales();
    EXPECT_EQ(Variable(kRoundingPolicy), "Round");
    EXPECT_EQ(Variable(kGlobalFactor), "2");
    EXPECT_EQ(Variable(kScreenFactors), "DP-1=1;3");

    // With no factors set, a second call leaves them unset rather than writing "1".
    unsetenv(kGlobalFactor);
    unsetenv(kScreenFactors);
    ui::UseWholeScreenScales();
    EXPECT_EQ(Variable(kGlobalFactor), std::nullopt) << "a factor nobody asked for";
    EXPECT_EQ(Variable(kScreenFactors), std::nullopt);
}

// What a user asks for, with the environment asking Qt to pass fractions through, and the
// device pixel ratio the platform layer's application draws at.
struct Request {
    const char* label;
    // Both factor fields are applied by the test body, which unsets a variable whose field is
    // nullptr.
    const char* globalFactor;   // nullptr: unset
    const char* screenFactors;  // nullptr: unset
    // The device pixel ratio expected of the primary screen and of a shown widget.
    qreal ratio;
};

// Lets gtest name a failing parameter by its label instead of dumping the struct's bytes.
void PrintTo(const Request& request, std::ostream* out) { *out << request.label; }

class WholeScaleRequest : public ::testing::TestWithParam<Request> {};

TEST_P(WholeScaleRequest, TheApplicationDrawsAtTheWholeScale) {
    // The variables only act before the platform starts, so the test skips when an application is
    // already up.
    if (ui::PlatformReady()) GTEST_SKIP() << "needs a process without an application";
    SavedEnvironment saved;
    // PassThrough is asked on purpose, so a whole ratio can only come from the platform layer
    // overriding it.
    setenv(kRoundingPolicy, "PassThrough", 1);
    for (const auto& [name, value] : {std::pair{kGlobalFactor, GetParam().globalFactor},
                                      std::pair{kScreenFactors, GetParam().screenFactors}}) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // Started only after the variables are set, so the platform sees this parameter's request.
    ASSERT_TRUE(ui::InitPlatform(argc, argv));
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    // Global2Screen1_5 expects 4: the global 2 times the screen factor 1.5 rounded to 2.
    EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), GetParam().ratio);
    {
        QWidget window;
        window.resize(40, 30);
        window.show();
        EXPECT_EQ(window.devicePixelRatioF(), GetParam().ratio);
        // A grab is the logical size times the ratio: 40 x 30 at ratio 2 gives 80 x 60.
        EXPECT_EQ(window.grab().size(), QSize(40, 30) * GetParam().ratio);
    }
    // Reached only when every ASSERT above held; a failed ASSERT returns early and leaves the
    // platform up.
    ui::ReleasePlatform();
}

INSTANTIATE_TEST_SUITE_P(Requests, WholeScaleRequest,
                         ::testing::Values(Request{"Global1_5", "1.5", nullptr, 2},
                                           Request{"Global1_25", "1.25", nullptr, 1},
                                           Request{"Global2_5", "2.5", nullptr, 3},
                                           Request{"Screen1_5", nullptr, "1.5", 2},
                                           Request{"Screen1_25", nullptr, "1.25", 1},
                                           Request{"Global2Screen1_5", "2", "1.5", 4}),
                         [](const ::testing::TestParamInfo<Request>& info) {
                             // Instances are named by label, such as
                             // Requests/WholeScaleRequest.TheApplicationDrawsAtTheWholeScale/Global1_5.
                             return std::string(info.param.label);
                         });

}  // namespace
