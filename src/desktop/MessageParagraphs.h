#pragma once

// The empty line between two paragraphs of a message. Most messages break
// with carriage return first; others with line feed first, and keep it,
// word for word. Macros, so that a message stays one literal:
// QStringLiteral("Attenzione: ..." PARAGRAPH_CRLF "Si vuole ...?").
#define PARAGRAPH_CRLF "\r\n\r\n"
#define PARAGRAPH_LFCR "\n\r\n\r"
