/*
 * Registers two compiled-in Qt resource collections, so their ":/" paths resolve.
 */
#include "embedded_images.h"

#include <QtGlobal>

void registerEmbeddedImages()
{
    Q_INIT_RESOURCE(test2_rc);
    Q_INIT_RESOURCE(test_rc);
}
