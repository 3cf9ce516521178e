#include "app/application.h"

int main() { return tolvane::app::run_application(); }
