// A library under a satellite's name that holds no resources at all: built from this file alone,
// with no resource script, and nothing in it but one constant for the linker to place.
extern const int NO_RESOURCES_MARKER = 1;
