#pragma once
// What a pet is busy with.

#include "engine/content/Reflect.h"

namespace Kestrin {

enum class PetState { Idle = 0, Follow = 2, Attack = 5, Dig = 8, Pet = 10, MoveTo = 15, Dead = 20 };
KESTRIN_ENUM_NAMES(PetState, {"Idle", 0}, {"Follow", 2}, {"Attack", 5}, {"Dig", 8}, {"Pet", 10}, {"MoveTo", 15},
                   {"Dead", 20})

}  // namespace Kestrin
