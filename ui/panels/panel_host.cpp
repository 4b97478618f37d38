#include "panel_host.h"

PanelHost::~PanelHost() = default;
