// The speaker weights that fold decoded channels down to stereo, and the fold itself.
#include "platform/sound/Downmix.h"

#include <algorithm>

namespace sound {

namespace {

constexpr double kFull = 1.0;
constexpr double kHalfPower = 0.7071;  // -3 dB, for a speaker between or beside the sides

struct SideWeights {
    double left;
    double right;
};

// Each speaker's share of the left and right outputs before normalising. LFE contributes nothing.
SideWeights WeightsOf(Speaker speaker) {
    switch (speaker) {
        case Speaker::Left: return {kFull, 0};
        case Speaker::Right: return {0, kFull};
        case Speaker::Center: return {kHalfPower, kHalfPower};
        case Speaker::Lfe: return {0, 0};
        case Speaker::BackLeft:
        case Speaker::SideLeft: return {kHalfPower, 0};
        case Speaker::BackRight:
        case Speaker::SideRight: return {0, kHalfPower};
        case Speaker::BackCenter:
        case Speaker::Unknown: return {kHalfPower * kHalfPower, kHalfPower * kHalfPower};
    }
    // Reached only for a value outside the enumerators: silent.
    return {0, 0};
}

}  // namespace

std::vector<Speaker> WaveLayout(int channels) {
    // Mono is treated as one centre speaker.
    if (channels == 1) return {Speaker::Center};
    static constexpr Speaker kOrder[] = {Speaker::Left,     Speaker::Right,    Speaker::Center,
                                         Speaker::Lfe,      Speaker::BackLeft, Speaker::BackRight,
                                         Speaker::SideLeft, Speaker::SideRight};
    std::vector<Speaker> layout;
    for (int i = 0; i < channels; ++i)
        layout.push_back(i < 8 ? kOrder[i] : Speaker::Unknown);
    return layout;
}

// Weights are 16.16 fixed point, so 65536 is 1.0. Mono and stereo pass at unity. Wider layouts are
// scaled so each side's weights sum to at most 1.0, keeping the total within the sample range
// before clamping. For 5.1, sumLeft is 1 + 0.7071 + 0.7071 = 2.4142, giving Left 27146 and Center
// 19195.
Downmix::Downmix(const std::vector<Speaker>& layout) {
    const size_t count = layout.size();
    left_.assign(count, 0);
    right_.assign(count, 0);
    if (count == 1) {
        left_[0] = right_[0] = 65536;
        return;
    }
    if (count == 2) {
        left_[0] = 65536;
        right_[1] = 65536;
        return;
    }
    double sumLeft = 0, sumRight = 0;
    for (Speaker speaker : layout) {
        sumLeft += WeightsOf(speaker).left;
        sumRight += WeightsOf(speaker).right;
    }
    for (size_t i = 0; i < count; ++i) {
        const SideWeights w = WeightsOf(layout[i]);
        // A layout with no weight on a side, such as all LFE, leaves that side silent.
        left_[i] = sumLeft > 0 ? static_cast<int32_t>(w.left / sumLeft * 65536.0) : 0;
        right_[i] = sumRight > 0 ? static_cast<int32_t>(w.right / sumRight * 65536.0) : 0;
    }
}

void Downmix::ToStereo(const int16_t* in, int16_t* out, size_t frames) const {
    const size_t count = left_.size();
    if (count == 2) {
        std::copy(in, in + frames * 2, out);
        return;
    }
    if (count == 1) {
        for (size_t f = 0; f < frames; ++f) out[2 * f] = out[2 * f + 1] = in[f];
        return;
    }
    for (size_t f = 0; f < frames; ++f) {
        int64_t l = 0, r = 0;
        for (size_t c = 0; c < count; ++c) {
            // int64 sums cannot overflow with int32 weights times int16 samples over any realistic
            // channel count.
            l += int64_t{left_[c]} * in[f * count + c];
            r += int64_t{right_[c]} * in[f * count + c];
        }
        // Shifting by 16 drops the fixed-point scale. The clamp keeps a truncated sum inside
        // int16.
        out[2 * f] = static_cast<int16_t>(std::clamp<int64_t>(l >> 16, -32768, 32767));
        out[2 * f + 1] = static_cast<int16_t>(std::clamp<int64_t>(r >> 16, -32768, 32767));
    }
}

}  // namespace sound
