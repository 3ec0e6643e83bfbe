/*
 * Supplies the reflection implementation for WeatherData; its fields are listed in the header.
 */
#include "data/WeatherData.h"

#include "engine/content/Serialize.h"
#include "engine/content/Template.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(WeatherData)

}  // namespace Kestrin
