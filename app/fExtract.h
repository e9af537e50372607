// The two batch dialogs: every library symbol of the chosen kinds, or every timeline layer,
// written as stand-alone movies into one folder.
#pragma once

#include <string>

class QWidget;

namespace trevanne {
class Flash;
class SettingsFile;
struct ttimelineinfo;
}  // namespace trevanne

namespace trevanne::app {

void ExtractSymbolsDialog(QWidget* owner, Flash& movie, const std::string& programFolder,
                          const SettingsFile& settings);
void ExtractLayersDialog(QWidget* owner, Flash& movie, const ttimelineinfo& timeline,
                         const std::string& programFolder, const SettingsFile& settings);

}  // namespace trevanne::app
