// Options window layout, in pixels. Tab-sheet controls are placed inside
// their sheet.
#pragma once

#include "platform/win32/Layout.h"

namespace Unit2Layout {
constexpr FormLayout Form2 = {"Options and Logs", 458, 264, "MS Sans Serif", -11};

constexpr ControlLayout PageControl1 = {8, 8, 441, 217, nullptr, CLR_INVALID};
constexpr int TabWidth = 180;
constexpr const char* TabSheet1 = "Program Options";
constexpr const char* TabSheet2 = "Program Log File";

// "Program Options"
constexpr ControlLayout Bevel1 = {11, 8, 410, 169, nullptr, CLR_INVALID};
constexpr ControlLayout Label4 = {32, 16, 0, 0, "Make the program transperant:", CLR_INVALID};
constexpr ControlLayout RadioButton1 = {32, 32, 57, 17, "Always", CLR_INVALID};
constexpr ControlLayout RadioButton3 = {128, 32, 49, 17, "Never", CLR_INVALID};
constexpr ControlLayout RadioButton2 = {56, 48, 105, 17, "When not 'active'", CLR_INVALID};
constexpr ControlLayout Label5 = {32, 80, 0, 0, "Set the level of transperancey", CLR_INVALID};
constexpr ControlLayout TrackBar1 = {16, 96, 185, 33, nullptr, CLR_INVALID};
constexpr ControlLayout Label6 = {16, 128, 0, 0, "Invisible", CLR_INVALID};
constexpr ControlLayout Label7 = {168, 128, 0, 0, "Visible", CLR_INVALID};
constexpr ControlLayout Label8 = {16, 152, 321, 17,
                                  "* Note: Transperancy will only work under Windows 2000 and XP.",
                                  CLR_INVALID};
constexpr ControlLayout Bevel2 = {216, 16, 2, 129, nullptr, CLR_INVALID};
constexpr ControlLayout CheckBox1 = {240, 16, 153, 17, "Load when Windows Starts", CLR_INVALID};
constexpr ControlLayout CheckBox2 = {240, 42, 121, 17, "Keep program ontop", CLR_INVALID};
constexpr ControlLayout CheckBox3 = {240, 70, 137, 17, "Don't show on task bar", CLR_INVALID};
constexpr ControlLayout Label1 = {240, 104, 0, 0, "Limit log file to", CLR_INVALID};
constexpr ControlLayout SpinEdit1 = {312, 100, 41, 22, "20", CLR_INVALID};
constexpr ControlLayout Label2 = {360, 104, 0, 0, "enteries", CLR_INVALID};
constexpr ControlLayout Label3 = {296, 122, 0, 0, "Mininum of 20", CLR_INVALID};

// "Program Log File"
constexpr ControlLayout ListView1 = {7, 8, 415, 170, nullptr, CLR_INVALID};
constexpr ListColumn ListView1Columns[] = {
    {"Date", 80}, {"Time Started", 80}, {"Time Stopped", 80}, {"Time Running", 140}};

constexpr ControlLayout Button1 = {344, 232, 91, 25, "Close", CLR_INVALID};

// Tray icon and its menu.
constexpr const char* TrayHint = "Right click for menue";
constexpr const char* ShowProgram1 = "Show Program";
}  // namespace Unit2Layout
