import { useSearchParams } from 'react-router-dom';
import { MessagesPage } from './MessagesPage';

/** Messages at "/messages"; `?filter=confirmations` lists tomorrow's visits still to be confirmed. */
export default function MessagesRoute() {
  const [searchParams] = useSearchParams();
  return <MessagesPage confirmationsOnly={searchParams.get('filter') === 'confirmations'} />;
}
