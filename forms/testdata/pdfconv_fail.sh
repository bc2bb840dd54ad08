#!/bin/sh
# A converter that fails without writing anything.
exit 1
