// The two logo images compiled into the program.
#pragma once

// Registers the brand mark's collection, then the badge's; called before the
// application object exists so the labels find the images from the first paint on.
void registerEmbeddedImages();
