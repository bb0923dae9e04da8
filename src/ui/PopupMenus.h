#pragma once

// Shows the objects' pop-up menus as Qt menus at the pointer.
void InstallPopupMenus();
