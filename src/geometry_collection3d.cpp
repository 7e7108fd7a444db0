/*
 * Expands KELVRA_DEFINE_COLLECTION to define GeometryCollection3D's shared collection members.
 */
#include "kelvra/geometry_collection3d.h"

#include "collection_twins.h"
#include "kelvra/constants.h"
#include "log_sites.h"

namespace kelvra {

KELVRA_DEFINE_COLLECTION(GeometryCollection3D)

}  // namespace kelvra
