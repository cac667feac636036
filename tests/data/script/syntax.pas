begin
  Emit(1);
  Emit(2 +;
end.
