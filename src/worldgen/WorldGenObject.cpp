/*
 * Reads placement hints straight from a template's description, taking the first matching
 * component on its root and returning false when there is none.
 */
#include "worldgen/WorldGenObject.h"

#include "engine/content/Serialize.h"
#include "engine/content/Template.h"

namespace Kestrin::WorldGen {

KESTRIN_REFLECT_IMPL(WorldGenObject)

bool WorldGenObject::ReadFromTemplate(const engine::Template* t, WorldGenHints& out) {
  if (!t) return false;
  const engine::Json& node = t->node();
  if (!node.is_object()) return false;
  auto comps = node.find("components");
  if (comps == node.end() || !comps->is_array()) return false;
  for (const engine::Json& c : *comps) {
    if (!c.is_object()) continue;
    auto type_it = c.find("type");
    if (type_it == c.end() || !type_it->is_string() || *type_it != kTypeName) continue;
    // Works on a copy, so the template's own description keeps the "type" entry that names the
    // component.
    engine::Json fields = c;
    fields.erase("type");
    engine::FromJson(fields, out);
    return true;
  }
  return false;
}

}  // namespace Kestrin::WorldGen
