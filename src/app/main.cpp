/*
 * Passes on the arguments without the program name; run_application's result becomes the exit
 * status.
 */
#include "app/application.h"

int main(int argc, char** argv) {
  return tolvane::app::run_application({argv + 1, static_cast<std::size_t>(argc - 1)});
}
