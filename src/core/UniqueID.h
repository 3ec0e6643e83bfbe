#pragma once
// Persistent object identifiers. A scene object's UniqueID keys everything
// the save remembers about it (removal, visibility, custom values); a
// process-wide registry maps live uids to their components, and sub-uids
// ("<uid>_<tag>") name separately saved parts of one object.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class UniqueID : public engine::Component {
  KESTRIN_REFLECT(UniqueID)

 public:
  std::string uid_prefix;  // put in front of generated uids
  std::string unique_id;   // empty: the object is not saved

  template <class V>
  void Fields(V& v) {
    v("uid_prefix", uid_prefix);
    v("unique_id", unique_id);
  }

  ~UniqueID() override;

  // A random uid of min to max - 1 letters and digits, drawn from the
  // engine's shared generator (length first), so seeding repeats it.
  static std::string GenerateUniqueID(int min = 11, int max = 17);
  // Gives every component a uid unique within the list (the registry is
  // not touched): duplicates are cleared first, then blanks are filled.
  static void GenerateAll(const std::vector<UniqueID*>& objs);
  static void ClearAll(const std::vector<UniqueID*>& objs);
  static bool HasID(const std::string& id);
  static engine::GameObject* GetByID(const std::string& id);

  bool HasUID() const { return !unique_id.empty(); }
  // Moves the registry entry to the new uid; cached sub-uids are dropped.
  void SetUID(const std::string& uid);
  void GenerateUID();
  void GenerateUIDEditor();  // the uid only, registry untouched
  // "" while the object has no uid (and then nothing is cached).
  std::string GetSubUID(const std::string& sub_tag);
  // Forgets the custom values saved under every cached sub-uid.
  void RemoveAllSubUIDs();
  void Hide();
  void Show();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Live components by uid.
  static inline std::unordered_map<std::string, UniqueID*> dict_id;

 private:
  void Register();
  void Unregister();

  std::map<std::string, std::string> sub_dict;
  std::string registered_as_;
};

}  // namespace Kestrin
