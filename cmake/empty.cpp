// Keeps a library that has no modules yet linkable.
