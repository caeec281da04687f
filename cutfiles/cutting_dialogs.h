#pragma once

namespace kt::cutfiles {

// Texts of the save and open dialogs that the two cutting files share; each
// dialog gets the filter and default extension of its file before it opens.
inline constexpr const char* kLineFileFilter = "Line Cutting file (*.tvl)|*.tvl";
inline constexpr const char* kLineFileExtension = "tvl";
inline constexpr const char* kRectangleFileFilter = "Rectangle Cutting file (*.tvr)|*.tvr";
inline constexpr const char* kRectangleFileExtension = "tvr";
inline constexpr const char* kSaveDialogTitle = "Save cutting position";
inline constexpr const char* kLoadDialogTitle = "Load cutting position";
// The name the save dialog proposes before any name was chosen in it.
inline constexpr const char* kFirstSaveName = "New";

}  // namespace kt::cutfiles
