# wayland-scanner names C arguments after the protocol's; the layer shell's "namespace"
# argument is a C++ keyword, so the generated header is renamed where it uses it.
file(READ ${HEADER} text)
string(REPLACE "char *namespace" "char *name_space" text "${text}")
string(REPLACE "layer, namespace)" "layer, name_space)" text "${text}")
file(WRITE ${HEADER} "${text}")
