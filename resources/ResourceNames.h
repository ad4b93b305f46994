#pragma once

/** The names of the embedded resources, as the catalogue gives them. The artwork generator files
    each picture under its name; the interface asks for it by the same name. */
namespace ResourceNames
{
inline constexpr const char* polarViewBackground = "polar view background";
inline constexpr const char* gridViewBackground = "grid view background";
inline constexpr const char* fumaChannelOrderLabel = "FuMa channel-order label";
inline constexpr const char* ambixChannelOrderLabel = "ambiX channel-order label";
inline constexpr const char* optionsIcon = "options icon";
inline constexpr const char* gridViewIcon = "grid-view icon";
inline constexpr const char* polarViewIcon = "polar-view icon";
inline constexpr const char* meterBar = "meter bar";
inline constexpr const char* meterStrip1 = "meter strip 1";
inline constexpr const char* meterStrip2 = "meter strip 2";
inline constexpr const char* meterStrip3 = "meter strip 3";
inline constexpr const char* meterStrip4 = "meter strip 4";
inline constexpr const char* meterStrip5 = "meter strip 5";
inline constexpr const char* greyEyeIcon = "grey eye icon";
inline constexpr const char* darkEyeIcon = "dark eye icon";
inline constexpr const char* logoCard = "logo card";
inline constexpr const char* silverKnobStrip = "silver knob strip";
inline constexpr const char* bipolarKnobStrip = "bipolar knob strip";
inline constexpr const char* unipolarKnobStrip = "unipolar knob strip";
inline constexpr const char* robotoRegular = "Roboto Regular";
}   // namespace ResourceNames
