// Placeholder until the process runner lands.
