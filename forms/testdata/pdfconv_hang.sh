#!/bin/sh
# A converter that never ends.
exec sleep 60
