#pragma once
// A shared material is one asset for the whole run, as a player expects of a painted body:
// a colour the game gives it lasts through later scene loads that read the same file. Scenes
// are built afresh from their files, so the colours set at run time are kept here by the
// file and name that declared them and given back to the next scene that declares them.
#include <map>
#include <string>

#include "platform/engine/Math.h"

namespace kb {

struct AssetTable;

class MaterialMemory {
 public:
  // Notes the colours of a scene's materials that differ from their files (and forgets
  // those set back to the file's colour).
  void remember(const AssetTable& assets);
  // Gives a newly built scene's materials the colours remembered for them.
  void recall(AssetTable& assets) const;
  size_t size() const { return colours_.size(); }

 private:
  std::map<std::string, Color, std::less<>> colours_;
};

}  // namespace kb
