#pragma once
// The computer's facts as the tester names them; they are measured by the platform layer.

#include "platform/system_facts.hpp"

namespace cdmenu::tester {

using platform::SystemFacts;
using platform::SystemFactsSource;
using platform::windows_kind_name;
using platform::WindowsKind;

}  // namespace cdmenu::tester
