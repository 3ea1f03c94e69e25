#pragma once

// Names a host sees that are not rows of the control table: the holdout clip, the look choice,
// the buttons and the page. Projects save parameters by name, so these never change.
namespace tavrin::names {

inline constexpr const char* holdoutClip = "Holdout";
inline constexpr const char* lookControl = "preset";
inline constexpr const char* applyLookButton = "applyLook";
inline constexpr const char* page = "controls";
// A hidden button a host (tavrin-render) presses, through instance-changed at a time, to have
// the sky of that frame written into the hidden read-only string `skyReportText` as JSON.
inline constexpr const char* skyReportButton = "skyReport";
inline constexpr const char* skyReportText = "skyReportText";
// The read-only text in the sky's group, shown in sky mode only: the current frame's sky.
inline constexpr const char* skySummary = "skySummary";

}  // namespace tavrin::names
