// trevanne-cli properties: the property panel's rows for the whole movie, each frame of the
// main timeline and each library symbol, as the panel shows them when each is selected.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/JsonLines.h"
#include "cli/MovieLoading.h"
#include "core/ErrorManager.h"
#include "core/ObjList.h"
#include "model/Flash.h"
#include "views/FlashInfo.h"
#include "views/PropertyRows.h"

namespace trevanne::cli {
namespace {

void WritePanel(JsonWriter& json, const PropertyPanel& panel, bool filled) {
  json.BeginObject();
  json.Key("caption").String(panel.Caption);
  json.Key("complete").Bool(filled);
  json.Key("rows").BeginArray();
  for (const PropertyRow& row : panel.Rows) {
    json.BeginObject();
    json.Key("property").String(row.Property).Key("value").String(row.Value);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

void PrintPanel(const PropertyPanel& panel) {
  std::printf("%s\n", panel.Caption.c_str());
  for (const PropertyRow& row : panel.Rows)
    std::printf("  %s: %s\n", row.Property.c_str(), row.Value.c_str());
}

// Fills and prints the panel for one selection; false when filling it failed part way (what was
// made is printed all the same).
bool ShowPanel(const PanelSelection& selection) {
  PropertyPanel panel;
  bool filled = true;
  try {
    FillPropertyPanel(selection, panel);
  } catch (const MyException&) {
    filled = false;
  }
  if (JsonWriter* json = CurrentJson()) {
    WritePanel(*json, panel, filled);
  } else {
    PrintPanel(panel);
  }
  return filled;
}

bool MoviePanel(Flash& movie) {
  PanelSelection selection;
  selection.Movie = &movie;
  selection.TraceEntry = &movie;
  selection.SelectionKind = 1;  // all of the timeline
  return ShowPanel(selection);
}

bool FramePanels(Flash& movie) {
  bool ok = true;
  PanelSelection selection;
  selection.Movie = &movie;
  selection.TraceEntry = &movie;
  selection.SelectionKind = 2;  // frames
  for (int32_t n = 1; n <= movie.Frames.Count(); ++n) {
    selection.TimelineX = n;
    ok = ShowPanel(selection) && ok;
  }
  return ok;
}

bool LibraryPanels(Flash& movie) {
  ObjList entries;
  bool ok = true;
  try {
    BuildLibraryEntries(movie, entries);
  } catch (const MyException&) {
    ok = false;  // the entries made before the failure are shown
  }
  PanelSelection selection;
  selection.Movie = &movie;
  for (oBaseObj* entry : entries.Items()) {
    selection.TraceEntry = entry;
    ok = ShowPanel(selection) && ok;
  }
  return ok;
}

bool PrintProperties(const std::string& file, const Invocation& inv) {
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  const bool all = !inv.Has("movie") && !inv.Has("frames") && !inv.Has("library");
  bool ok = result == LoadResult::Loaded;
  JsonWriter* json = CurrentJson();
  if (json) json->Key("panels").BeginArray();
  if (all || inv.Has("movie")) ok = MoviePanel(movie) && ok;
  if (all || inv.Has("frames")) ok = FramePanels(movie) && ok;
  if (all || inv.Has("library")) ok = LibraryPanels(movie) && ok;
  if (json) json->EndArray();
  return ok;
}

int RunProperties(const Invocation& inv) {
  return ForEachFile(inv, PrintProperties);
}

}  // namespace

Command PropertiesCommand() {
  return {"properties",
          "print the property panel of the whole movie (captioned All), of each frame of the main "
          "timeline and of each library symbol: a caption line, then one \"  Property: Value\" "
          "line a row; without options all three",
          "FILE...",
          {{"movie", "", "the whole movie"},
           {"frames", "", "each frame of the main timeline"},
           {"library", "", "each library symbol"}},
          RunProperties};
}

}  // namespace trevanne::cli
