"""Vesk skin artwork generator."""
