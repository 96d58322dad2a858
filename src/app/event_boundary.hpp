#pragma once
// Where an event enters the program: an error that ends a handler is shown in the error box
// and the program goes on, with the state the handler changed before it.

#include <exception>
#include <new>

#include "app/platform.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"

namespace cdmenu::app {

template <class Handler>
void run_event(Platform& platform, Handler&& handler) {
  try {
    handler();
  } catch (const Error& e) {
    platform.show_error(e.text());
  } catch (const std::bad_alloc&) {
    platform.show_error(messages::out_of_memory());
  } catch (const std::exception& e) {
    platform.show_error(e.what());
  }
}

}  // namespace cdmenu::app
