namespace detonia {}
