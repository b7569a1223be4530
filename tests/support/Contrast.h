#pragma once

#include <algorithm>
#include <cmath>

// The contrast ratio of two colours by their relative luminance (1 to 21; text wants 4.5 on
// its background). Color is anything with redF(), greenF() and blueF() from 0 to 1.
template <class Color>
double RelativeLuminance(const Color& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

template <class Color>
double Contrast(const Color& a, const Color& b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
