// battle_ui_popup_internal.h -- what the popup's two files share.
#pragma once

class CAIModel;

// The INVENTORY's building while its slot still holds a live AI model;
// null once it is gone.
CAIModel* battleUi_InventoryBuilding();
// The INVENTORY's contents and clicks, on the content layer.
void battleUi_InventoryPanel();
