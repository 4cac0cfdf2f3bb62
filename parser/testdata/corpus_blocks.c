/*[converter]
object: object -> VxObject *res;
[converter_end]*/
