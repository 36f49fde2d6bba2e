// GTK's software renderer and cairo make and free buffers the size of the window for every frame
// (the picture area's recording, the window's image, its upload). glibc hands buffers that large
// straight back to the kernel, so each frame faulted its pages in afresh: in full screen most of
// the program's time went to page faults and unmapping. Kept in the heap instead, the same memory
// serves frame after frame. The heap then keeps its largest size (a window once at 8K keeps
// that memory until the program ends). Where the frames go past GTK (the picture's outlet), GTK
// draws the window only now and then, and kept buffers would only hold memory: glibc's own way
// is taken back then.
#pragma once

namespace gtk_shell {

// Makes glibc's allocator keep large freed buffers for reuse; call before GTK starts, and again
// when GTK draws the frames after the outlet did.
void KeepFrameBuffersForReuse();

// glibc's own way again: large buffers mapped on their own and given back when freed, and what
// the heap holds free given back now.
void GiveFrameBuffersBack();

}  // namespace gtk_shell
