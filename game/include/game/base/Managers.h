#pragma once
#include "game/base/Singleton.h"

// A marker: components that subscribe to manager events first check that it exists.
class Managers : public Singleton<Managers> {};
