begin
  Emit('before');
  Emit(StrToInt('12x'));
  Emit('after');
end.
