// Stands in for a subsystem whose folders hold no source yet.
