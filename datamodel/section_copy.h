// Field-copy helpers for the section classes' Assign, RecordToClass and ClassToRecord; used
// with an X-macro list of field names (source `s`, record `P`).
#pragma once

#define LORVIK_COPY_FROM_SOURCE(f) f = s->f;
#define LORVIK_COPY_FROM_RECORD(f) f = P->f;
#define LORVIK_COPY_TO_RECORD(f) P->f = f;
#define LORVIK_FIELD_ROW(f) FieldProp(#f, &C::f),
// A switch kept as its stored byte (see TBoolByte).
#define LORVIK_BOOL_BYTE_ROW(f) BoolByteProp(#f, &C::f),
#define LORVIK_TEXT_FROM_RECORD(f) f = GetFixedText(P->f);
#define LORVIK_TEXT_TO_RECORD(f) SetFixedText(P->f, f);
