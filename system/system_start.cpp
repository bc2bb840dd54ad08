// The headless start-up sequence: each library's start-up call, lowest first.
#include "system/system_start.h"

#include "catalogs/catalog_edit_request.h"

namespace lorvik {

// The catalog unit's start begins with the file layer's, which begins with the K-field layer's.
void StartLorvikSystem() { StartCatalogServices(); }

void ShutdownLorvikSystem() { ShutdownCatalogServices(); }

}  // namespace lorvik
