#pragma once

#include "fstb/AllocAlign.h"

#include <new>

namespace fstb
{

// Owns exactly one heap object of type T, in storage from A (16-byte
// aligned by default), for objects that hold SIMD vectors.
template <class T, class A = AllocAlign<T, 16> >
class SingleObj
{
public:
   SingleObj ()
   :  _allo ()
   ,  _obj_ptr (nullptr)
   {
      T *ptr = _allo.allocate (1);
      try
      {
         _obj_ptr = new (ptr) T ();
      }
      catch (...)
      {
         _allo.deallocate (ptr, 1);
         throw;
      }
   }

   SingleObj (const SingleObj &other) = delete;
   SingleObj (SingleObj &&other) = delete;

   virtual ~SingleObj ()
   {
      if (_obj_ptr != nullptr)
      {
         _obj_ptr->~T ();
         _allo.deallocate (_obj_ptr, 1);
         _obj_ptr = nullptr;
      }
   }

   SingleObj & operator = (const SingleObj &other) = delete;
   SingleObj & operator = (SingleObj &&other) = delete;

   T * get () const { return _obj_ptr; }
   T * operator -> () const { return _obj_ptr; }
   T & operator * () const { return *_obj_ptr; }

private:
   A _allo;
   T *_obj_ptr;
};

} // namespace fstb
