// The behaviour switches of the "Preferences" section of the settings file, as the model reads
// them. The desktop program loads and stores them; the command-line tool and tests set them.
#pragma once

namespace trevanne {

struct Preferences {
  bool LayerSortingReversed = false;
  bool SafeASImport = true;
  bool SupressErrorLog = false;
  bool DontAllowMultiInstance = false;
  bool ConfirmMultiInstance = true;
  bool ConfirmOnCloseAll = true;
  bool ConfirmOnExit = true;
  bool SaveCompressed = true;
  bool MaxCompress = false;
  bool EnableASNativeComments = true;
  bool EnableOtherComments = true;
  bool MXColors = true;
  bool F5ModeDefault = true;
  bool DEBUGACT1 = false;
  bool DEBUGACT2 = false;
  bool Support0KeyFrame = false;
  // The init clips of ActionScript 2 classes shown as the classes they compile from.
  bool ShowClasses = true;
  int IndentSize = 4;  // 0..16
};

// The process-wide preferences.
Preferences& Prefs();

}  // namespace trevanne
