"""Tindlewick asset pack generator: images, skeletons, sounds, particles, strings and fonts."""
