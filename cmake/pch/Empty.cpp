// Holds a target's precompiled header, for other targets to reuse.
