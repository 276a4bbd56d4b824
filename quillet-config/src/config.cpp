// Placeholder until the configuration library lands.
