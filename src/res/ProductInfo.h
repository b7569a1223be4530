#pragma once

// Product texts shown by the About box and the output pane's About list (UTF-8).
namespace ProductInfo {
inline constexpr const char* kAboutCaption = "关于 Tarn C";
inline constexpr const char* kAboutVersionLine = "Tarn C，1.0版";
inline constexpr const char* kPaneVersionLine = "Tarn C 2.1";
inline constexpr const char* kCreditLine = "Tarn C 项目组 编写";
inline constexpr const char* kWebSiteAddress = "https://tarn-c.example.org";
// The web-site line: the label followed by the address.
inline constexpr const char* kWebSiteLine = "官网 https://tarn-c.example.org";
} // namespace ProductInfo
