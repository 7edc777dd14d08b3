// The game library: its components register themselves from their own files.
